// edition:2024
# # c #x #[a] #![b] c"x" 'r#a gen

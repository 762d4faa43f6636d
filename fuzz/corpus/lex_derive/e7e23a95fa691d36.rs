struct Broken {
        x: [u8; { ::core::compile_error! { "boom \"quoted\"" } }],
        y: [u8; { compile_error!("plain") }],
    }
}

use vorlin_derive::VorLin;

#[derive(VorLin)]
pub struct Word<'a> { pub text: &'a str, pub len: usize }

#[derive(VorLin)]
struct Two<'a, 'b>(&'a str, &'b str);

// expect: 5:11..5:12 derive(VorLin) cannot have multiple lifetime parameters
use vorlin_derive::VorLin;

#[derive(VorLin)]
struct Two<'a, 'b> {
    first: &'a str,
    second: &'b str,
}

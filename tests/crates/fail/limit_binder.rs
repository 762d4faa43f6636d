// A higher-ranked binder in a field type: its lifetime becomes 'vl like every
// lifetime of the field type, and for<'vl> shadows the impl's 'vl.
// expect: 7:10..7:16 lifetime name `'vl` shadows a lifetime name that is already in scope
// other-errors: each place the field type is written repeats the shadowing
use vorlin_derive::VorLin;

#[derive(VorLin)]
pub struct Callback<'a> {
    pub name: &'a str,
    pub check: for<'b> fn(&'b str) -> bool,
}

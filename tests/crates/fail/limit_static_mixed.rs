// A field type that holds `'static` next to a parameter or another lifetime
// is converted with `'static` rewritten to 'vl, so the converted value does
// not fit the field's `&'static`; copy such a field whole with
// #[vorlin(clone)], or keep `'static` parts in a field of their own.
// expect: 9:10..9:16 lifetime may not live long enough
// expect: 9:10..9:16 lifetime may not live long enough
use vorlin_derive::VorLin;

#[derive(VorLin)]
pub struct Labels<'a> {
    pub name: &'a str,
    pub both: (&'a str, &'static str),
}

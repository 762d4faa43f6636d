struct S(pub (crate::A), pub(crate) (B), pub (self) C, pub(super) D);

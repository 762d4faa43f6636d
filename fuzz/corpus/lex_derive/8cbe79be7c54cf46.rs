pub(crate) enum E { A, B = 3, C }

pub(in) struct S;

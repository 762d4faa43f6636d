pub struct Empty {}

#[unsafe(no_mangle)] #[unsafe(export_name = "x")] u8

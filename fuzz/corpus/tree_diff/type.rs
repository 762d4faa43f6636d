&'a mut dyn for<'b> Fn(&'b [u8]) -> Vec<Vec<u8>> + Send

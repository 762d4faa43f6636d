struct L<'a, #[vorlin(clone)] #[cfg(all())] T>(u8);

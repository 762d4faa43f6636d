struct Q<T: std::fmt::Debug + Iterator<Item = u8>>(T);

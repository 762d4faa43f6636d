
  x 🦀

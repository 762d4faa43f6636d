
  x a🦀 €

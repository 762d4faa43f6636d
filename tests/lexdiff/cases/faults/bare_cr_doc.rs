
  /// ab
x

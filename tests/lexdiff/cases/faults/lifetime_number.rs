
  x '1a

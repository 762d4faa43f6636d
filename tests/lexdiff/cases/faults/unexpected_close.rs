
  a ) b

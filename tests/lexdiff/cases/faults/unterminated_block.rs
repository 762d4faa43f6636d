
  a /* b /* c */ d

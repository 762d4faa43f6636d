
  x ﻿ y

/// combining: é zwj: a‍b zwsp: ​ nbsp:   ctrl:  bell lsep x
/** tabs	and "q" and 'a' and \ and ­ soft hyphen, private , emoji 😀, tag 󠁁 */
//! BOM-like ﻿ in doc
x

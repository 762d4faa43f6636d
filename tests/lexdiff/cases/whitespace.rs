abcd‎e‏f g h
i
 x́ Å 

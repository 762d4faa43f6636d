struct T([u8; { let t = ((1, 2), 3); t.0.1 }]);

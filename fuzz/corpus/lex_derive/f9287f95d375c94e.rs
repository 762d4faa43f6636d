struct S < 'j a > { x : & 'j a :j : core :j : X < Vec < u8 >j >j , }

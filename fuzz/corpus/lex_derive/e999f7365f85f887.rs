struct Broken { a: }

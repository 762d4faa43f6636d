// edition:2024
a ## b

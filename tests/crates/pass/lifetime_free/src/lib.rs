//! Lifetime-free items converted through the derive.
#![deny(warnings)]

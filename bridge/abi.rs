// Mirror of include/vl/abi.h: the flat token records exchanged with the core.

use std::os::raw::c_char;

pub const KIND_IDENT: u8 = 0;
pub const KIND_PUNCT: u8 = 1;
pub const KIND_LITERAL: u8 = 2;
pub const KIND_OPEN: u8 = 3;
pub const KIND_CLOSE: u8 = 4;
pub const KIND_STR_VALUE: u8 = 5;

pub const DELIM_PAREN: u8 = 0;
pub const DELIM_BRACKET: u8 = 1;
pub const DELIM_BRACE: u8 = 2;
pub const DELIM_NONE: u8 = 3;

pub const SPACING_ALONE: u8 = 0;
pub const SPACING_JOINT: u8 = 1;

pub const NO_INDEX: u32 = u32::MAX;

#[repr(C)]
#[derive(Clone, Copy, Debug, Default)]
pub struct VlToken {
    pub kind: u8,
    pub spacing: u8,
    pub delim: u8,
    pub reserved: u8,
    pub ch: u32,
    pub span: u32,
    pub group_span: u32,
    pub text_begin: u32,
    pub text_len: u32,
    pub source: u32,
    pub match_: u32,
}

const _: () = assert!(std::mem::size_of::<VlToken>() == 32);
const _: () = assert!(std::mem::align_of::<VlToken>() == 4);

#[repr(C)]
pub struct VlInput {
    pub tokens: *const VlToken,
    pub len: usize,
    pub text: *const c_char,
    pub text_len: usize,
}

#[repr(C)]
pub struct VlOutput {
    _opaque: [u8; 0],
}

extern "C" {
    pub fn vl_expand(input: *const VlInput) -> *mut VlOutput;
    #[allow(dead_code)]
    pub fn vl_echo(input: *const VlInput) -> *mut VlOutput;
    pub fn vl_output_tokens(output: *const VlOutput, len: *mut usize) -> *const VlToken;
    pub fn vl_output_text(output: *const VlOutput, len: *mut usize) -> *const c_char;
    pub fn vl_output_free(output: *mut VlOutput);
}

/// The core's result for one call; frees it when dropped.
pub struct Output(*mut VlOutput);

impl Output {
    /// Runs the core over the records and their text arena.
    pub fn expand(tokens: &[VlToken], text: &str) -> Output {
        Self::call(vl_expand, tokens, text)
    }

    /// The records back unchanged through the core's conversions.
    #[allow(dead_code)]
    pub fn echo(tokens: &[VlToken], text: &str) -> Output {
        Self::call(vl_echo, tokens, text)
    }

    fn call(
        entry: unsafe extern "C" fn(*const VlInput) -> *mut VlOutput,
        tokens: &[VlToken],
        text: &str,
    ) -> Output {
        let input = VlInput {
            tokens: tokens.as_ptr(),
            len: tokens.len(),
            text: text.as_ptr().cast(),
            text_len: text.len(),
        };
        // SAFETY: `input` points at live slices for the whole call; the core
        // copies what it keeps and never returns null.
        Output(unsafe { entry(&input) })
    }

    pub fn tokens(&self) -> &[VlToken] {
        let mut len = 0usize;
        // SAFETY: the output owns the array until it is freed in drop.
        unsafe {
            let p = vl_output_tokens(self.0, &mut len);
            if p.is_null() || len == 0 {
                &[]
            } else {
                std::slice::from_raw_parts(p, len)
            }
        }
    }

    pub fn text(&self) -> &[u8] {
        let mut len = 0usize;
        // SAFETY: as for tokens().
        unsafe {
            let p = vl_output_text(self.0, &mut len);
            if p.is_null() || len == 0 {
                &[]
            } else {
                std::slice::from_raw_parts(p.cast::<u8>(), len)
            }
        }
    }
}

impl Drop for Output {
    fn drop(&mut self) {
        // SAFETY: the pointer came from vl_expand and is freed once.
        unsafe { vl_output_free(self.0) }
    }
}

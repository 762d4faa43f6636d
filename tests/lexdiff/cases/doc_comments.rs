/// Outer line doc with "quotes", 'apostrophe', \backslash and	tab.
//! Inner line doc.
/** Outer block doc
 * with lines
 */
/*! Inner block doc */
//// not a doc
/*** not a doc */
/**/ /***/ /* /* nested */ still comment */
///
//!
/** */
/// unicode: é 日本 e\u{301}: é, zero width: ​, nbsp:  , control: 
///trailing spaces   
x

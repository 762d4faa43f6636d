//! A small derive on the syn stack, so the whole stack is compiled and
//! linked: parse the item, walk its field types mutably, quote an impl.
//! The expansion benchmark also runs it over the derive's bench items.

use proc_macro::TokenStream;
use quote::quote;
use syn::visit_mut::VisitMut;

struct StripLifetimes;

impl VisitMut for StripLifetimes {
    fn visit_lifetime_mut(&mut self, l: &mut syn::Lifetime) {
        l.ident = syn::Ident::new("static", l.ident.span());
    }
}

#[proc_macro_derive(VorLin, attributes(vorlin))]
pub fn vl_derive(input: TokenStream) -> TokenStream {
    let mut item = syn::parse_macro_input!(input as syn::DeriveInput);
    // The field types' lifetimes become 'static; the generics stay, without
    // their helper attributes, so that the impl below is well formed.
    StripLifetimes.visit_data_mut(&mut item.data);
    for param in &mut item.generics.params {
        match param {
            syn::GenericParam::Type(t) => t.attrs.clear(),
            syn::GenericParam::Lifetime(l) => l.attrs.clear(),
            syn::GenericParam::Const(c) => c.attrs.clear(),
        }
    }
    let name = &item.ident;
    let (impl_generics, ty_generics, where_clause) = item.generics.split_for_impl();
    quote!(impl #impl_generics ::core::marker::Unpin for #name #ty_generics #where_clause {}).into()
}

// The impls the derive writes for the items of src/lib.rs, in order.

impl<'vl, > vorlin::VorLin<'vl, Marker<>> for Marker<> where {
    fn vor_lin(this: &'vl Self) -> Self { *this }
}

impl<'vl, A: Ord, B> vorlin::VorLin<'vl, Pair<A, B>> for Pair<A, B>
where A: Copy + 'static, B: Copy + 'static {
    fn vor_lin(this: &'vl Self) -> Self { *this }
}

impl<'vl, A: Ord, B> vorlin::VorLin<'vl, ClonePair<A, B>> for ClonePair<A, B>
where A: Clone + 'static, B: Clone + 'static {
    fn vor_lin(this: &'vl Self) -> Self { this.clone() }
}

impl<'vl, > vorlin::VorLin<'vl, Void<>> for Void<> where {
    fn vor_lin(this: &'vl Self) -> Self { *this }
}

impl<'vl, 'vl_inner, > vorlin::VorLin<'vl, Tok<'vl_inner, >> for Tok<'vl, > where {
    fn vor_lin(this: &'vl Tok<'vl_inner, >) -> Self {
        match *this {
            Tok::Word(ref __binding_0,) => {
                Tok::Word(<&'vl str as vorlin::VorLin<'vl, &'vl_inner str>>::vor_lin(__binding_0),)
            }
            Tok::Num { n: ref __binding_0, } => { Tok::Num { n: *__binding_0, } }
            Tok::End => { Tok::End }
        }
    }
}

impl<'vl, 'vl_inner, T, TVLParamC> vorlin::VorLin<'vl, W<TVLParamC>> for W<T>
where
    T: vorlin::VorLin<'vl, TVLParamC>,
    TVLParamC: vorlin::VorLin<'vl_inner, T>,
{
    fn vor_lin(this: &'vl W<TVLParamC>) -> Self {
        match *this {
            W { t: ref __binding_0, } => {
                W { t: <T as vorlin::VorLin<'vl, TVLParamC>>::vor_lin(__binding_0), }
            }
        }
    }
}

impl<'vl, 'vl_inner, X, Y, Z, XVLParamC, ZVLParamC>
    vorlin::VorLin<'vl, M<'vl_inner, XVLParamC, Y, ZVLParamC>> for M<'vl, X, Y, Z>
where
    X: vorlin::VorLin<'vl, XVLParamC>,
    &'vl Y: vorlin::VorLin<'vl, &'vl_inner Y>,
    Z: vorlin::VorLin<'vl, ZVLParamC>,
    XVLParamC: vorlin::VorLin<'vl_inner, X>,
    ZVLParamC: vorlin::VorLin<'vl_inner, Z>,
{
    fn vor_lin(this: &'vl M<'vl_inner, XVLParamC, Y, ZVLParamC>) -> Self {
        match *this {
            M { x: ref __binding_0, y: ref __binding_1, z: ref __binding_2, } => {
                M {
                    x: <X as vorlin::VorLin<'vl, XVLParamC>>::vor_lin(__binding_0),
                    y: <&'vl Y as vorlin::VorLin<'vl, &'vl_inner Y>>::vor_lin(__binding_1),
                    z: <Z as vorlin::VorLin<'vl, ZVLParamC>>::vor_lin(__binding_2),
                }
            }
        }
    }
}

impl<'vl, 'vl_inner, > vorlin::VorLin<'vl, P<'vl_inner, >> for P<'vl, > where {
    fn vor_lin(this: &'vl P<'vl_inner, >) -> Self {
        match *this {
            P(ref __binding_0, ref __binding_1,) => {
                P(<&'vl str as vorlin::VorLin<'vl, &'vl_inner str>>::vor_lin(__binding_0), *__binding_1,)
            }
        }
    }
}

impl<'vl, 'vl_inner, T> vorlin::VorLin<'vl, Q<'vl_inner, T>> for Q<'vl, T>
where
    Option<&'vl T>: vorlin::VorLin<'vl, Option<&'vl_inner T>>,
{
    fn vor_lin(this: &'vl Q<'vl_inner, T>) -> Self {
        match *this {
            Q { c: ref __binding_0, p: ref __binding_1, o: ref __binding_2, s: ref __binding_3, } => {
                Q {
                    c: <Cow<'vl, str> as vorlin::VorLin<'vl, Cow<'vl_inner, str>>>::vor_lin(__binding_0),
                    p: <PhantomData<&'vl ()> as vorlin::VorLin<'vl, PhantomData<&'vl_inner ()>>>::vor_lin(__binding_1),
                    o: <Option<&'vl T> as vorlin::VorLin<'vl, Option<&'vl_inner T>>>::vor_lin(__binding_2),
                    s: *__binding_3,
                }
            }
        }
    }
}

#[vorlin(may_borrow(T))] struct W<#[cfg(all())] T: Clone> { t: T }

struct W<#[vorlin(may_borrow)] T> { t: T }

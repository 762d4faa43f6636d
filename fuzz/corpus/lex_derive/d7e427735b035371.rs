#[vorlin(may_borrow)] on the struct takes in a comma separated list of type parameters, like

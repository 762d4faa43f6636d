struct fn;

/* The one small shared library of the floor of a program start. */
int chain_floor_value(void) {
  return 42;
}

// Yields the constant 2; it reads no input or state.
int High() {
    return 2;
}

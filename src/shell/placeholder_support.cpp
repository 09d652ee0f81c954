// An empty function: calling it does nothing and changes no state.
void tsnShellSupportPlaceholder() {}

// The Quellmark client. Until the client core exists it starts the foundation
// it has and exits cleanly.
int main(int /*argc*/, char** /*argv*/) { return 0; }

// The sanitizer's options for the program of the tests that start the web engine.
// The web engine's own library frees some of its objects through a base of another
// size; that is its business, not this code's, so the sanitizer is told not to stop there.
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0";
}

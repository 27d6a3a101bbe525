// Seen from outside through its entry point alone, as the program's modules
// (TEF_MODULE_ENTRY is set by the build).

namespace {

struct Calls {
    int (*twice)(int);
};

int twice(int value)
{
    return 2 * value;
}

const Calls calls { twice };

} // namespace

TEF_MODULE_ENTRY const void* platform_test_calls()
{
    return &calls;
}

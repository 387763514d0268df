#pragma once
// Where a kit's installed implementation is kept: `shared()` gives the installed one,
// else the local form (made on first use); `install(nullptr)` restores the local form.
namespace rwa {

template <class Kit, class Local>
class KitSlot {
public:
    static Kit& shared()
    {
        if (Kit* impl = installed()) return *impl;
        static Local local;
        return local;
    }
    static void install(Kit* impl) { installed() = impl; }

private:
    static Kit*& installed()
    {
        static Kit* impl = nullptr;
        return impl;
    }
};

} // namespace rwa

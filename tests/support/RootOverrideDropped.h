#pragma once
// While alive, the calling thread of a superuser obeys file permissions like
// any user: it gives up the capabilities that override them (reading,
// writing and searching, and acting as a file's owner), and takes them back
// afterwards. Permissions set with chmod then keep even root out. Nothing
// changes for an ordinary user, who has none of them.
class RootOverrideDropped {
public:
    RootOverrideDropped();
    ~RootOverrideDropped();
    RootOverrideDropped(const RootOverrideDropped &) = delete;
    RootOverrideDropped &operator=(const RootOverrideDropped &) = delete;

    // False when the capabilities could not be given up.
    bool ok() const { return ok_; }

private:
    bool changed_ = false;
    bool ok_ = false;
    unsigned effective_[2] = {};
};

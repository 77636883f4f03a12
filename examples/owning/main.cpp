// Commands owned through their interface, each made on the heap and kept in a
// vector of the interface type, as a garbage-collected language keeps them.
// `command` cannot serve (its destructor is protected), so this interface of
// its own has a public virtual one.
#include <iostream>
#include <memory>
#include <vector>

// Destroyed through this interface, so its destructor is public and virtual;
// its copies stay protected, so that no assignment through it slices.
class ownedCommand {
public:
    virtual ~ownedCommand() = default;
    virtual void execute() = 0;

protected:
    ownedCommand() = default;
    ownedCommand(const ownedCommand&) = default;
    ownedCommand(ownedCommand&&) = default;
    ownedCommand& operator=(const ownedCommand&) = default;
    ownedCommand& operator=(ownedCommand&&) = default;
};

class hello final : public ownedCommand {
public:
    void execute() override { std::cout << "  hello\n"; }
};

int main()
{
    std::vector<std::unique_ptr<ownedCommand>> cmds;
    cmds.push_back(std::make_unique<hello>());
    for (const auto& cmd : cmds) {
        cmd->execute();
    }
    return 0;
}

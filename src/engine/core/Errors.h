// The engine's exception types. A throw inside a component callback is caught at the frame
// boundary and logged with the component, its object's path and the callback; the frame goes on.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Recoverable misuse found at run time: a bad index, an unknown name, a call that cannot be made.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A call through a scene reference that is empty or points at a destroyed object.
class RefError : public Error {
public:
    using Error::Error;
};

// Checked element access for the scene's arrays: an index the scene does not offer is reported,
// naming the array, rather than read out of bounds.
template <class Vector>
auto& at(Vector& v, long long index, const char* what) {
    if (index < 0 || static_cast<unsigned long long>(index) >= v.size()) {
        throw Error(std::string(what) + "[" + std::to_string(index) + "] is out of range (size " +
                    std::to_string(v.size()) + ")");
    }
    return v[static_cast<size_t>(index)];
}

}  // namespace engine

// Component types that templates and scenes may name, each with its factory.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/object/component.h"

namespace engine {

class ComponentRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T>
    void Register() {
        factories_[T::kTypeName] = [] { return std::make_unique<T>(); };
    }
    // nullptr for a type nobody registered.
    std::unique_ptr<Component> Create(std::string_view type) const {
        auto it = factories_.find(type);
        return it == factories_.end() ? nullptr : it->second();
    }
    bool Has(std::string_view type) const { return factories_.find(type) != factories_.end(); }

  private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace engine

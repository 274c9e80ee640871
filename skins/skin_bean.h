// The record of one skin, as the sheet gives it.
#pragma once

#include <string>

#include "skins/skin_type.h"

class SkinBean {
  public:
    SkinBean(int id, std::string name, SkinType skinType)
        : id(id), name(std::move(name)), type(skinType) {}

    const int id;
    const std::string name;
    const SkinType type;
};

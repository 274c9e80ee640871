/*
 * Exposes the disc's two settings to templates under fixed field names.
 */
#include "engine/render/ground_shadow.h"

#include "engine/resources/fields.h"

namespace engine {

void GroundShadow::Fields(FieldVisitor& f) {
    f.Field("radius", radius_);
    f.Field("strength", strength_);
}

}  // namespace engine

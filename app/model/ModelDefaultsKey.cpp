/*
 * Makes a Setting from a key's row in the declarations table, for the standard store or a given
 * one.
 */
#include "app/model/ModelDefaultsKey.h"

namespace ModelDefaults {

Setting setting(ModelDefaultsKey key)
{
    return Setting(declaration(key));
}

Setting setting(ModelDefaultsKey key, platform::UserDefaults &store)
{
    return Setting(declaration(key), store);
}

} // namespace ModelDefaults

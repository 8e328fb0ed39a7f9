#include "support/logic/MixerPluginArchive.h"

#include <cstdlib>
#include <plist/plist.h>

namespace qel::test::logic {

namespace {

plist_t keyedArchive(plist_t objects) {
    plist_t archive = plist_new_dict();
    plist_dict_set_item(archive, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(archive, "$version", plist_new_uint(100000));
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(1));
    plist_dict_set_item(archive, "$top", top);
    plist_dict_set_item(archive, "$objects", objects);
    return archive;
}

plist_t asData(plist_t archive) {
    char* bin = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(archive, &bin, &length);
    plist_free(archive);
    plist_t data = plist_new_data(bin, length);
    std::free(bin);
    return data;
}

} // namespace

std::vector<std::uint8_t> MixerPluginArchive::bytes() const {
    plist_t names = plist_new_array();
    plist_array_append_item(names, plist_new_string("$null"));
    plist_array_append_item(names, plist_new_string(name));

    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_t info = plist_new_dict();
    if (classAsDictionary) {
        plist_t reference = plist_new_dict();
        plist_dict_set_item(reference, "CF$UID", plist_new_uint(2));
        plist_dict_set_item(info, "$class", reference);
    } else {
        plist_dict_set_item(info, "$class", plist_new_uid(2));
    }
    plist_dict_set_item(info, "family", plist_new_uint(1));
    plist_dict_set_item(info, "index",
                        indexAsReal ? plist_new_real(index) : plist_new_uint(std::uint64_t(index)));
    // Logic names the codes cross-wise.
    plist_dict_set_item(info, "type", plist_new_uint(unit.subType));
    plist_dict_set_item(info, "subType", plist_new_uint(unit.type));
    plist_dict_set_item(info, "manufacturer", plist_new_uint(unit.manufacturer));
    plist_array_append_item(objects, info);
    plist_t description = plist_new_dict();
    plist_dict_set_item(description, "$classname", plist_new_string(className));
    plist_t classes = plist_new_array();
    plist_array_append_item(classes, plist_new_string("MAMixerPlugInInfo"));
    plist_array_append_item(classes, plist_new_string("NSObject"));
    plist_dict_set_item(description, "$classes", classes);
    plist_array_append_item(objects, description);

    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "name", asData(keyedArchive(names)));
    plist_dict_set_item(root, "representedObject", asData(keyedArchive(objects)));
    char* bin = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    plist_free(root);
    std::vector<std::uint8_t> out(bin, bin + length);
    std::free(bin);
    return out;
}

} // namespace qel::test::logic

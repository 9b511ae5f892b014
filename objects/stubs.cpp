// Placeholders until the object catalogues are built; each is removed when implemented.
#include "objects/objects.h"

ObjectDef::~ObjectDef() = default;
void FreeCatalogue(std::unique_ptr<ObjectCatalogue>& c) { c.reset(); }
void BuildCatalogueIndex(ObjectCatalogue&) {}
bool ParseArgument(const std::string&, size_t&, std::string&) { return false; }
std::unique_ptr<ObjectCatalogue> CompileDefinitions(const char*) { return nullptr; }
bool WriteCatalogue(const char*, const ObjectCatalogue*) { return false; }
std::unique_ptr<ObjectCatalogue> ReadCatalogue(const char*) { return nullptr; }

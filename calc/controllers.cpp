/*
 * Looks up the constant controller descriptors by kind or by name, and builds from them the names
 * of registers' fields.
 */
#include "calc/controllers.h"

const ControllerDescriptor* DescriptorOf(Controller controller) {
    switch (controller) {
    case Controller::At91:
        return &At91Descriptor;
    case Controller::Sja1000:
        return &Sja1000Descriptor;
    case Controller::BxCan:
        return &BxCanDescriptor;
    case Controller::MCan:
        return &MCanDescriptor;
    // A bit given in quanta has no register to describe, so callers must expect null, as
    // ControllerName does.
    case Controller::Fixed:
        break;
    }
    return nullptr;
}

const char* ControllerName(Controller controller) {
    const ControllerDescriptor* descriptor = DescriptorOf(controller);
    return descriptor ? descriptor->Name : "fixed";
}

const ControllerDescriptor* DescriptorNamed(std::string_view name) {
    // The match is exact, case included; a descriptor left out of this list cannot be found by
    // name.
    for (const ControllerDescriptor* c :
         {&At91Descriptor, &Sja1000Descriptor, &BxCanDescriptor, &MCanDescriptor})
        if (name == c->Name)
            return c;
    return nullptr;
}

std::string FieldName(const ControllerDescriptor& controller, const TimingField& field) {
    const char* title = controller.Words[field.Word].Title;
    // A word without a title gives the bare field name.
    return title ? std::string(title) + " " + field.Name : std::string(field.Name);
}

std::string Tseg1Name(const ControllerDescriptor& controller) {
    // Without a TSEG1 field of its own, the descriptor's text is used, with no word title before
    // it.
    return controller.Tseg1 ? FieldName(controller, *controller.Tseg1) : std::string(controller.Tseg1Name);
}

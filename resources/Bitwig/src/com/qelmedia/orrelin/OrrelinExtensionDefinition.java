package com.qelmedia.orrelin;

import com.bitwig.extension.api.PlatformType;
import com.bitwig.extension.controller.AutoDetectionMidiPortNamesList;
import com.bitwig.extension.controller.ControllerExtension;
import com.bitwig.extension.controller.ControllerExtensionDefinition;
import com.bitwig.extension.controller.api.ControllerHost;

import java.util.UUID;

/** The controller the user adds in Bitwig as "QEL Media → Orrelin". */
public class OrrelinExtensionDefinition extends ControllerExtensionDefinition {
    private static final UUID ID = UUID.fromString("9b2f51c4-7a0e-4d6b-9f1e-5c3a8d2e6b71");

    @Override public String getName() { return "Orrelin"; }
    @Override public String getAuthor() { return "QEL Media"; }
    @Override public String getVersion() { return "1.3"; }
    @Override public UUID getId() { return ID; }
    @Override public int getRequiredAPIVersion() { return 18; }
    @Override public String getHardwareVendor() { return "QEL Media"; }
    @Override public String getHardwareModel() { return "Orrelin"; }
    @Override public int getNumMidiInPorts() { return 0; }
    @Override public int getNumMidiOutPorts() { return 0; }
    @Override public void listAutoDetectionMidiPortNames(AutoDetectionMidiPortNamesList list, PlatformType platform) {}
    @Override public ControllerExtension createInstance(ControllerHost host) { return new OrrelinExtension(this, host); }
}

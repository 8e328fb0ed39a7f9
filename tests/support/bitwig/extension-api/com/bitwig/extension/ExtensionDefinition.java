package com.bitwig.extension;

/** Stand-in for the part of Bitwig's extension API the Orrelin extension uses. */
public abstract class ExtensionDefinition {
    public abstract String getName();
    public abstract String getAuthor();
    public abstract String getVersion();
    public abstract java.util.UUID getId();
    public abstract int getRequiredAPIVersion();
}

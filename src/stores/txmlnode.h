#pragma once
// The document model of every XML state file: elements with a lower-case name, an
// ordered list of attributes and an ordered list of children. All data sits in
// attribute values; element text is never used.

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

/// One attribute: a name (case and all) and its value as text.
struct TXMLNodeField {
    QString name;
    QString value;
};

/// An attribute value handed to addAttribute when the value is unassigned.
struct Unassigned {};

class TXMLNode {
public:
    /// A new node; ASCII letters of the name are folded to lower case.
    explicit TXMLNode(const QString& name);

    const QString& name() const { return m_name; }

    int childCount() const { return int(m_children.size()); }
    /// The child at index, or nullptr when index is out of range.
    TXMLNode* childAt(int index) const;
    /// Appends a new child and returns it, so that attributes can be added to it.
    TXMLNode* addChild(const QString& name);

    /// Appends an attribute; a second attribute with an existing name is appended too.
    void addAttribute(const QString& name, const QString& value);
    void addAttribute(const QString& name, const char* value);
    void addAttribute(const QString& name, bool value); // "True" / "False"
    void addAttribute(const QString& name, int value);
    void addAttribute(const QString& name, Unassigned); // empty text

    const std::vector<TXMLNodeField>& attributes() const { return m_attributes; }
    /// Position of the first attribute with exactly this name (case-sensitive), or -1.
    int findAttribute(const QString& name) const;
    /// The value of the first attribute with exactly this name; empty when there is none.
    QString attributeValue(const QString& name) const;

    /// The node and its subtree as the bytes of a saved file.
    QByteArray documentText() const;
    /// Writes documentText() to path, replacing the file atomically. Throws FileError.
    void saveDocument(const QString& path) const;

    /// Reads a document; nullptr when it holds no element.
    static std::unique_ptr<TXMLNode> parse(const QByteArray& text);
    /// Reads a file; nullptr when it is missing, unreadable or holds no element.
    static std::unique_ptr<TXMLNode> loadDocument(const QString& path);

private:
    QString m_name;
    std::vector<TXMLNodeField> m_attributes;
    std::vector<std::unique_ptr<TXMLNode>> m_children;
};

/// Folds the ASCII letters A to Z to a to z; every other character stays.
QString foldAscii(const QString& text);

/// "True"/"False" in any letter case, or a number (zero is false). ok tells success.
bool xmlToBool(const QString& text, bool* ok);
/// A decimal integer. ok tells success.
int xmlToInt(const QString& text, bool* ok);

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The DOM a browser dumps, read back as a tree: the browser has already
// parsed the page, so its serialisation closes every element but the void
// ones and quotes every attribute, and a reader this small is enough to
// find elements by their hooks. Not a parser for pages as people write them.
struct DomNode {
    // Empty for a text node.
    std::string tag;
    std::map<std::string, std::string> attributes;
    // The text of a text node, its character references resolved.
    std::string text;
    std::vector<std::unique_ptr<DomNode>> children;

    std::string attribute(const std::string& name) const;
    bool hasClass(const std::string& name) const;
    // The text of the node and all below it, as the browser's textContent.
    std::string textContent() const;
    // The elements below the node, in document order, that the test holds.
    std::vector<const DomNode*> findAll(const std::function<bool(const DomNode&)>& test) const;
    std::vector<const DomNode*> findAllTagged(const std::string& tag) const;
    std::vector<const DomNode*> findAllOfClass(const std::string& name) const;
    const DomNode* findById(const std::string& id) const;
};

// Throws std::runtime_error where the text is not a serialised DOM.
std::unique_ptr<DomNode> parseDom(const std::string& html);

-- Menu groups and menu items.

-- A shop's menu groups in their order. Publishes the number of groups as
-- the return value.
CREATE OR REPLACE FUNCTION bp_SelectMenuGroup(p_shop_code integer)
RETURNS TABLE (group_code integer, group_name text, group_order integer)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM console_require();
    RETURN QUERY
        SELECT g.group_code, g.group_name, g.group_order
          FROM menu_groups g
         WHERE g.shop_code = p_shop_code
         ORDER BY g.group_order, g.group_code;
    PERFORM set_config('tolvane.return_value',
                       (SELECT count(*) FROM menu_groups g WHERE g.shop_code = p_shop_code)::text,
                       false);
END $$;

-- Adds (mode 0), changes (1) or deletes (2) a shop's menu group. Returns the
-- group's code; -1 when another group of the shop already has the name
-- (also when another console stored it a moment earlier); 0 when the group
-- to change or delete is not the shop's, or the shop is not a live one; -2
-- for an unknown mode; -3 for a name that is empty or only blanks (a
-- deletion does not look at the name). Deleting a group deletes its menu
-- items.
CREATE OR REPLACE FUNCTION bp_SetGroupMenu(
    p_shop_code integer, p_mode integer, p_group_code integer, p_order integer, p_name text)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    code integer;
BEGIN
    PERFORM console_require(CASE WHEN p_mode = 2 THEN 'delete' ELSE 'shops' END);
    PERFORM console_check_length(p_name, 100, '그룹명');
    IF p_mode IN (0, 1) AND NOT coalesce(has_text(p_name), false) THEN
        RETURN -3;
    END IF;
    IF p_mode IN (0, 1) AND EXISTS (
        SELECT 1 FROM menu_groups g
         WHERE g.shop_code = p_shop_code AND g.group_name = p_name
           AND (p_mode = 0 OR g.group_code <> p_group_code)) THEN
        RETURN -1;
    END IF;
    IF p_mode = 0 THEN
        IF NOT lock_live_shop(p_shop_code) THEN
            RETURN 0;
        END IF;
        INSERT INTO menu_groups (shop_code, group_name, group_order)
        VALUES (p_shop_code, p_name, p_order)
        RETURNING menu_groups.group_code INTO code;
        RETURN code;
    ELSIF p_mode = 1 THEN
        UPDATE menu_groups g SET group_name = p_name, group_order = p_order
         WHERE g.group_code = p_group_code AND g.shop_code = p_shop_code
        RETURNING g.group_code INTO code;
        RETURN coalesce(code, 0);
    ELSIF p_mode = 2 THEN
        DELETE FROM menus m
         WHERE m.group_code = p_group_code AND m.shop_code = p_shop_code;
        DELETE FROM menu_groups g
         WHERE g.group_code = p_group_code AND g.shop_code = p_shop_code
        RETURNING g.group_code INTO code;
        RETURN coalesce(code, 0);
    END IF;
    RETURN -2;
EXCEPTION
    WHEN unique_violation THEN
        RETURN -1;
END $$;

-- Registers (p_menu_code 0) or changes a menu item of a shop. Returns the
-- item's code; 0 when the item to change is not the shop's, the group is
-- not one of the shop's groups, or the shop is not a live one; -2 for an
-- empty (or blank) name.
CREATE OR REPLACE FUNCTION bp_RegMenu(
    p_menu_code integer, p_shop_code integer, p_order integer, p_name text, p_price integer,
    p_group_code integer)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    code integer;
BEGIN
    PERFORM console_require('shops');
    PERFORM console_check_length(p_name, 100, '메뉴명');
    IF NOT coalesce(has_text(p_name), false) THEN
        RETURN -2;
    END IF;
    IF NOT lock_live_shop(p_shop_code)
       OR NOT EXISTS (SELECT 1 FROM menu_groups g
                       WHERE g.group_code = p_group_code AND g.shop_code = p_shop_code) THEN
        RETURN 0;
    END IF;
    IF p_menu_code = 0 THEN
        INSERT INTO menus (shop_code, menu_number, group_code, menu_name, price)
        VALUES (p_shop_code, p_order, p_group_code, p_name, p_price)
        RETURNING menus.menu_code INTO code;
        RETURN code;
    END IF;
    UPDATE menus m
       SET menu_number = p_order, group_code = p_group_code, menu_name = p_name,
           price = p_price
     WHERE m.menu_code = p_menu_code AND m.shop_code = p_shop_code
    RETURNING m.menu_code INTO code;
    RETURN coalesce(code, 0);
END $$;

-- Records the file name of a menu item's picture on the file server (the
-- bare name; bp_SelectMenu adds the base address). The name is the one the
-- console gives the item's picture, Menu_<shop>_<item>.jpg, and nothing
-- else. Returns 1, or 0 when there is no such item or the name is not its.
CREATE OR REPLACE FUNCTION bp_SetMenuUrl(p_menu_code integer, p_file_name text)
RETURNS integer
LANGUAGE sql AS $$
    SELECT console_require('shops');
    WITH changed AS (UPDATE menus SET image_file = p_file_name
                      WHERE menu_code = p_menu_code
                        AND p_file_name = format('Menu_%s_%s.jpg', shop_code, menu_code)
                      RETURNING 1)
    SELECT count(*)::integer FROM changed;
$$;

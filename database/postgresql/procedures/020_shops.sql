-- Shop list, shop editor, power links and menu lists. A deleted shop
-- (deleted_at set) is found by none of them.

-- The category at a position of bp_InitCategory's order (1 is the first);
-- 0 stands for every category and gives NULL.
CREATE OR REPLACE FUNCTION category_at(p_position integer)
RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT code FROM (
        SELECT c.code, row_number() OVER (ORDER BY c.display_order, c.code) AS position
          FROM categories c) ordered
     WHERE position = p_position;
$$;

-- p_position: 0 for every category, k for the k-th category. The category
-- is looked up once, as a subquery: the console reads through a cursor,
-- whose plan may walk every shop in code order, and a lookup in that walk's
-- filter would run once per shop.
CREATE OR REPLACE FUNCTION bp_SelectShopData(p_position integer)
RETURNS TABLE (shop_code integer, shop_name text, owner text, phone text, mobile text,
               category_code integer, fee integer, fee_unit integer, points integer,
               points_unit integer, content_fee integer, address text, memo text,
               ad_text text, homepage text)
LANGUAGE sql AS $$
    SELECT console_require();
    SELECT s.shop_code, s.shop_name, s.owner, s.phone, s.mobile, s.category_code, s.fee,
           s.fee_unit, s.points, s.points_unit, s.content_fee, s.address, s.memo, s.ad_text,
           s.homepage
      FROM shops s
     WHERE s.deleted_at IS NULL
       AND (p_position = 0 OR s.category_code = (SELECT category_at(p_position)))
     ORDER BY s.shop_code;
$$;

CREATE OR REPLACE FUNCTION bp_SelectPowerLink(p_position integer)
RETURNS TABLE (power_link_code integer, shop_code integer, shop_name text, owner text,
               category_code integer, start_at timestamp(0), end_at timestamp(0),
               advertise integer, ad_order integer)
LANGUAGE sql AS $$
    SELECT console_require();
    SELECT p.power_link_code, s.shop_code, s.shop_name, s.owner, s.category_code, p.start_at,
           p.end_at, p.advertise, p.ad_order
      FROM power_links p JOIN shops s USING (shop_code)
     WHERE s.deleted_at IS NULL
       AND (p_position = 0 OR s.category_code = (SELECT category_at(p_position)))
     ORDER BY p.ad_order, p.power_link_code;
$$;

-- Menu items with the full address of their picture on the file server
-- (console_settings 'image_base_url' followed by the file name), or empty.
CREATE OR REPLACE FUNCTION bp_SelectMenu(p_shop_code integer)
RETURNS TABLE (menu_code integer, shop_code integer, menu_number integer, menu_name text,
               price integer, image_url text, group_code integer, group_name text)
LANGUAGE sql AS $$
    SELECT console_require();
    SELECT m.menu_code, m.shop_code, m.menu_number, m.menu_name, m.price,
           CASE WHEN m.image_file = '' THEN ''
                ELSE coalesce((SELECT value FROM console_settings WHERE key = 'image_base_url'), '')
                     || m.image_file END,
           m.group_code, coalesce(g.group_name, '')
      FROM menus m LEFT JOIN menu_groups g USING (group_code)
     WHERE m.shop_code = p_shop_code
     ORDER BY g.group_order NULLS LAST, m.menu_number, m.menu_code;
$$;

-- Deletions return how many rows went: 1, or 0 when there was none.

-- A shop is marked deleted rather than removed, so that its payments, calls
-- and balance movements, and every statistics figure made of them, stay.
-- Its power links, menu groups and menu items go with it.
CREATE OR REPLACE FUNCTION bp_DelShop(p_shop_code integer)
RETURNS integer
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM console_require('delete');
    UPDATE shops s SET deleted_at = wall_clock_now()
     WHERE s.shop_code = p_shop_code AND s.deleted_at IS NULL;
    IF NOT FOUND THEN
        RETURN 0;
    END IF;
    DELETE FROM power_links p WHERE p.shop_code = p_shop_code;
    DELETE FROM menus m WHERE m.shop_code = p_shop_code;
    DELETE FROM menu_groups g WHERE g.shop_code = p_shop_code;
    RETURN 1;
END $$;

-- Whether a shop is live, holding it so until the caller's transaction ends:
-- a deletion then waits for what the caller adds to the shop, and removes it.
CREATE OR REPLACE FUNCTION lock_live_shop(p_shop_code integer)
RETURNS boolean
LANGUAGE sql AS $$
    SELECT EXISTS (SELECT 1 FROM shops s
                    WHERE s.shop_code = p_shop_code AND s.deleted_at IS NULL
                      FOR SHARE);
$$;

CREATE OR REPLACE FUNCTION bp_DelPowerLink(p_power_link_code integer)
RETURNS integer
LANGUAGE sql AS $$
    SELECT console_require('delete');
    WITH gone AS (DELETE FROM power_links WHERE power_link_code = p_power_link_code RETURNING 1)
    SELECT count(*)::integer FROM gone;
$$;

CREATE OR REPLACE FUNCTION bp_DelMenu(p_menu_code integer, p_shop_code integer)
RETURNS integer
LANGUAGE sql AS $$
    SELECT console_require('delete');
    WITH gone AS (DELETE FROM menus WHERE menu_code = p_menu_code AND shop_code = p_shop_code
                  RETURNING 1)
    SELECT count(*)::integer FROM gone;
$$;

CREATE OR REPLACE FUNCTION bp_GetShopData(p_shop_code integer)
RETURNS TABLE (shop_code integer, shop_name text, owner text, phone text, mobile text,
               category_code integer, fee integer, fee_unit smallint, points integer,
               points_unit integer, content_fee integer, address text, memo text,
               ad_text text, homepage text, image_url text, map_y integer, map_x integer)
LANGUAGE sql AS $$
    SELECT console_require();
    SELECT s.shop_code, s.shop_name, s.owner, s.phone, s.mobile, s.category_code, s.fee,
           s.fee_unit::smallint, s.points, s.points_unit, s.content_fee, s.address, s.memo,
           s.ad_text, s.homepage, s.image_url, s.map_y, s.map_x
      FROM shops s
     WHERE s.shop_code = p_shop_code AND s.deleted_at IS NULL;
$$;

-- Registers a shop (p_shop_code 0) or updates one; returns the shop's code,
-- 0 when the shop to update does not exist or was deleted, -2 for an empty
-- (or blank) name and -3 for a category that is not one of the categories
-- (code 0 is the chooser's "선택"): no customer app would find such a shop.
CREATE OR REPLACE FUNCTION bp_SaveShopInfo(
    p_shop_code integer, p_shop_name text, p_owner text, p_phone text, p_mobile text,
    p_category_code integer, p_fee integer, p_fee_unit integer, p_points integer,
    p_points_unit integer, p_content_fee integer, p_address text, p_memo text,
    p_ad_text text, p_homepage text, p_map_y integer, p_map_x integer)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    code integer;
BEGIN
    PERFORM console_require('shops');
    PERFORM console_check_length(p_shop_name, 100, '상호'),
            console_check_length(p_owner, 50, '대표자'),
            console_check_length(p_phone, 40, '전화번호'),
            console_check_length(p_mobile, 40, '휴대폰'),
            console_check_length(p_address, 300, '주소'),
            console_check_length(p_memo, 2000, '메모'),
            console_check_length(p_ad_text, 500, '광고문구'),
            console_check_length(p_homepage, 500, '홈페이지');
    IF NOT coalesce(has_text(p_shop_name), false) THEN
        RETURN -2;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM categories c WHERE c.code = p_category_code) THEN
        RETURN -3;
    END IF;
    IF p_shop_code = 0 THEN
        INSERT INTO shops (shop_name, owner, phone, mobile, category_code, fee, fee_unit,
                           points, points_unit, content_fee, address, memo, ad_text,
                           homepage, map_y, map_x)
        VALUES (p_shop_name, p_owner, p_phone, p_mobile, p_category_code, p_fee, p_fee_unit,
                p_points, p_points_unit, p_content_fee, p_address, p_memo, p_ad_text,
                p_homepage, p_map_y, p_map_x)
        RETURNING shop_code INTO code;
        RETURN code;
    END IF;
    UPDATE shops
       SET shop_name = p_shop_name, owner = p_owner, phone = p_phone, mobile = p_mobile,
           category_code = p_category_code, fee = p_fee, fee_unit = p_fee_unit,
           points = p_points, points_unit = p_points_unit, content_fee = p_content_fee,
           address = p_address, memo = p_memo, ad_text = p_ad_text, homepage = p_homepage,
           map_y = p_map_y, map_x = p_map_x, updated_at = wall_clock_now()
     WHERE shop_code = p_shop_code AND deleted_at IS NULL
    RETURNING shop_code INTO code;
    RETURN coalesce(code, 0);
END $$;

-- Runs after a successful save with the same arguments and stamps the
-- shop's change time (what the customer app uses to refresh its copy). A new
-- shop (code 0) is found as the latest shop registered with that name and
-- phone. Returns the shop's code, 0 when there is none.
CREATE OR REPLACE FUNCTION bp_UpdateShopUrl(
    p_shop_code integer, p_shop_name text, p_owner text, p_phone text, p_mobile text,
    p_category_code integer, p_fee integer, p_fee_unit integer, p_points integer,
    p_points_unit integer, p_content_fee integer, p_address text, p_memo text,
    p_ad_text text, p_homepage text, p_map_y integer, p_map_x integer)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    code integer := p_shop_code;
BEGIN
    PERFORM console_require('shops');
    -- Only the name and telephone find the shop; the rest is not stored here.
    PERFORM console_check_length(p_shop_name, 100, '상호'),
            console_check_length(p_phone, 40, '전화번호');
    IF code = 0 THEN
        SELECT max(shop_code) INTO code FROM shops
         WHERE shop_name = p_shop_name AND phone = p_phone AND deleted_at IS NULL;
    END IF;
    UPDATE shops SET updated_at = wall_clock_now()
     WHERE shop_code = code AND deleted_at IS NULL;
    RETURN CASE WHEN FOUND THEN code ELSE 0 END;
END $$;

-- Creates (p_power_link_code 0) or updates a power link; the dates arrive
-- as "YYYY-MM-DD HH24:MI:SS". Returns the power link's code, 0 when the one
-- to update does not exist or the shop is not a live one.
CREATE OR REPLACE FUNCTION bp_SavePowerLink(
    p_power_link_code integer, p_shop_code integer, p_start text, p_end text,
    p_advertise integer, p_ad_order integer)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    code integer;
    -- Wall-clock times, read without the session's time zone: to_timestamp
    -- goes through timestamptz and moves a time in a spring-forward gap.
    v_start timestamp(0) := p_start::timestamp(0);
    v_end timestamp(0) := p_end::timestamp(0);
BEGIN
    PERFORM console_require('shops');
    IF NOT lock_live_shop(p_shop_code) THEN
        RETURN 0;
    END IF;
    IF p_power_link_code = 0 THEN
        INSERT INTO power_links (shop_code, start_at, end_at, advertise, ad_order)
        VALUES (p_shop_code, v_start, v_end, p_advertise, p_ad_order)
        RETURNING power_link_code INTO code;
        RETURN code;
    END IF;
    UPDATE power_links p
       SET shop_code = p_shop_code, start_at = v_start, end_at = v_end,
           advertise = p_advertise, ad_order = p_ad_order
     WHERE p.power_link_code = p_power_link_code
    RETURNING p.power_link_code INTO code;
    RETURN coalesce(code, 0);
END $$;
